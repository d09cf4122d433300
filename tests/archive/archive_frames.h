#pragma once

#include "log_builder.h"

// Telemetry frames for archive tests, as KISS bytes.

// Layout 36: the satellite's clock, voltage, temperature and counter.
inline QByteArray clockContent(quint32 seconds, quint16 voltageRaw)
{
    QByteArray c = logbuilder::telemetryContent(36);
    logbuilder::putUInt32(c, 22, seconds);
    logbuilder::putUInt16(c, 27, voltageRaw);
    logbuilder::putUInt16(c, 30, 1608);
    return c;
}

inline QByteArray clockFrame(quint32 seconds, quint16 voltageRaw)
{
    return logbuilder::kissFrame(clockContent(seconds, voltageRaw));
}

// Layout 27: the voltage only, no clock.
inline QByteArray plainContent(quint16 voltageRaw)
{
    QByteArray c = logbuilder::telemetryContent(27);
    logbuilder::putUInt16(c, 24, voltageRaw);
    return c;
}

inline QByteArray plainFrame(quint16 voltageRaw)
{
    return logbuilder::kissFrame(plainContent(voltageRaw));
}

// Layout 53: clock, voltage, temperature, counter 7 and a message of 13 bytes.
inline QByteArray messageFrame(quint32 seconds, quint16 voltageRaw, const char (&message)[14])
{
    QByteArray c = logbuilder::telemetryContent(53);
    logbuilder::putText(c, 25, QByteArrayView(message, 13));
    logbuilder::putUInt32(c, 39, seconds);
    logbuilder::putUInt16(c, 44, voltageRaw);
    logbuilder::putUInt16(c, 47, 1608);
    c[49] = 7;
    return logbuilder::kissFrame(c);
}
