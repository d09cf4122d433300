#pragma once

#include <QString>

namespace tuvrak {

// "host:port", "[v6 address]:port", or the host alone ("host", "[v6 address]", a bare v6 address)
// for the usual KISS port; false for anything else.
bool splitHostPort(const QString& text, QString& host, quint16& port);

}  // namespace tuvrak
