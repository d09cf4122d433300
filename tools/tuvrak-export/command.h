#pragma once

#include <QCommandLineParser>
#include <QStringList>

namespace tuvrak {

struct Settings;

// What every command is given: the parsed command line (values looked up by option name), the
// settings read once, and the usage text for a refusal.
struct CommandInput {
    const QCommandLineParser& parser;
    const Settings& settings;
    QString helpText;
};

// The settings with --station, when given, as the station's name.
Settings settingsWithStation(const CommandInput& input);

// One mode of the program with the options it takes.
class Command {
public:
    virtual ~Command() = default;
    // The option that chooses this mode ("kiss"); empty for the mode without one (logs).
    virtual QString selector() const = 0;
    // The other options it takes; any other one is refused.
    virtual QStringList options() const = 0;
    // Whether it takes file arguments (logs, a new name) beside its options.
    virtual bool takesArguments() const { return false; }
    // Its line of the usage text.
    virtual QString synopsis() const = 0;
    // The program's exit status.
    virtual int run(const CommandInput& input) const = 0;
};

}  // namespace tuvrak
