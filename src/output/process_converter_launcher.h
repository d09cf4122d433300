#pragma once

#include "output/converter_launcher.h"

namespace tuvrak {

// Starts nconvert as a detached process with an argument list (never through a shell). Looks for
// it in the program's folder first, then on the search path (PATH when empty).
class ProcessConverterLauncher : public ConverterLauncher {
public:
    explicit ProcessConverterLauncher(const QString& programFolder, const QStringList& searchPath = {});

    bool start(const QStringList& arguments) override;

    // The converter's path, or empty when there is none.
    QString locate() const;

private:
    QString programFolder_;
    QStringList searchPath_;
};

}  // namespace tuvrak
