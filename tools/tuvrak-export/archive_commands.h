#pragma once

#include "command.h"

#include <optional>

namespace tuvrak {

// ISO 8601 as UTC ms since 1970 (a time without a zone is taken as UTC); nullopt when it is none.
std::optional<qint64> utcMs(const QString& text);

// True, once standard error says why, when station cannot name a station in the archive.
bool refusedStation(const QString& station);

// A command on the archive: --archive DB, else conf.ini's ARCHIVE.
class ArchiveCommand : public Command {
public:
    int run(const CommandInput& input) const override;

protected:
    virtual int runOn(const CommandInput& input, const QString& location) const = 0;
};

// --import LOG...: adds logs under a station.
class ImportCommand : public ArchiveCommand {
public:
    QString selector() const override { return QStringLiteral("import"); }
    bool takesArguments() const override { return true; }
    QStringList options() const override { return {QStringLiteral("archive"), QStringLiteral("station")}; }
    QString synopsis() const override;

protected:
    int runOn(const CommandInput& input, const QString& location) const override;
};

// --passes: the passes, of one station or all.
class PassesCommand : public ArchiveCommand {
public:
    QString selector() const override { return QStringLiteral("passes"); }
    QStringList options() const override { return {QStringLiteral("archive"), QStringLiteral("station")}; }
    QString synopsis() const override;

protected:
    int runOn(const CommandInput& input, const QString& location) const override;
};

// --export FILE.csv --from T --to T: the frames of a time range.
class ExportCommand : public ArchiveCommand {
public:
    QString selector() const override { return QStringLiteral("export"); }
    QStringList options() const override
    {
        return {QStringLiteral("archive"), QStringLiteral("station"), QStringLiteral("from"), QStringLiteral("to")};
    }
    QString synopsis() const override;

protected:
    int runOn(const CommandInput& input, const QString& location) const override;
};

// --rebuild: every archived frame decoded again.
class RebuildCommand : public ArchiveCommand {
public:
    QString selector() const override { return QStringLiteral("rebuild"); }
    QStringList options() const override { return {QStringLiteral("archive")}; }
    QString synopsis() const override;

protected:
    int runOn(const CommandInput& input, const QString& location) const override;
};

// --rename-station OLD NEW.
class RenameStationCommand : public ArchiveCommand {
public:
    QString selector() const override { return QStringLiteral("rename-station"); }
    bool takesArguments() const override { return true; }
    QStringList options() const override { return {QStringLiteral("archive")}; }
    QString synopsis() const override;

protected:
    int runOn(const CommandInput& input, const QString& location) const override;
};

// --forget-import LOG: the receptions a log brought go.
class ForgetImportCommand : public ArchiveCommand {
public:
    QString selector() const override { return QStringLiteral("forget-import"); }
    QStringList options() const override { return {QStringLiteral("archive")}; }
    QString synopsis() const override;

protected:
    int runOn(const CommandInput& input, const QString& location) const override;
};

// --backup FILE: a copy of a SQLite archive.
class BackupCommand : public ArchiveCommand {
public:
    QString selector() const override { return QStringLiteral("backup"); }
    QStringList options() const override { return {QStringLiteral("archive")}; }
    QString synopsis() const override;

protected:
    int runOn(const CommandInput& input, const QString& location) const override;
};

}  // namespace tuvrak
