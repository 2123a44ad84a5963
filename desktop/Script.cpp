// Script: line splitting, comments, and argument checking per command.
#include "Script.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// Succeeds only when the whole token is one finite number: "1.5" passes, while "3x" fails because
// the x is left unread.
bool parseNumber(const std::string& token, double& value)
{
    if (token.empty()) {
        return false;
    }
    std::istringstream in(token);
    // The classic locale fixes the decimal point as '.', so a script reads the same whatever
    // locale the program runs in.
    in.imbue(std::locale::classic());
    in >> value;
    // fail() has to be asked before peek(), because peeking at a stream that has already reached
    // its end sets the fail bit.
    return !in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
}

std::string trim(const std::string& text)
{
    // '\r' counts as blank because loadScript reads in binary, which leaves the carriage return of
    // a CRLF line in place.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// One row of the command table, which parseScript uses both to check arguments and to word its
// errors. numberCount is the largest count accepted; optionalNumbers is subtracted from it to get
// the smallest.
struct CommandRule {
    const char* name;
    ScriptCommand::Kind kind;
    const char* arguments;  // shown in errors
    int numberCount;        // numeric arguments expected (-1: the rest of the line is a text)
    bool leadingName = false;  // a name comes before the numbers
    int optionalNumbers = 0;   // trailing numbers that may be left out
};

// Adding a command takes a row here and, if it has numbers, a case in parseScript's switch that
// stores them. For solve, 2 numbers with 1 optional accepts one or two.
const CommandRule kCommands[] = {
    {"wait", ScriptCommand::Kind::Wait, "S", 1},
    {"tap", ScriptCommand::Kind::Tap, "X Y", 2},
    {"drag", ScriptCommand::Kind::Drag, "X1 Y1 X2 Y2 S", 5},
    {"back", ScriptCommand::Kind::Back, "", 0},
    {"screenshot", ScriptCommand::Kind::Screenshot, "FILE", -1},
    {"quit", ScriptCommand::Kind::Quit, "", 0},
    {"waitfor", ScriptCommand::Kind::WaitFor, "NAME S", 1, true},
    {"waitfile", ScriptCommand::Kind::WaitFile, "PATH S", 1, true},
    {"solve", ScriptCommand::Kind::Solve, "PACE [S]", 2, false, 1},
    {"echo", ScriptCommand::Kind::Echo, "TEXT", -1},
    {"background", ScriptCommand::Kind::Background, "S", 1},
    {"label", ScriptCommand::Kind::Label, "NAME", 0, true},
};

}  // namespace

// Checks each line against its row in kCommands and stops at the first bad one. The result holds
// either the full command list or an error with no commands, so a caller cannot run half a script.
ScriptParseResult parseScript(const std::string& text, const std::string& sourceName)
{
    ScriptParseResult result;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // The comment is cut before the command is known, so '#' ends the text of echo and
        // screenshot too: "echo a # b" prints "a". Without a '#', find gives npos and substr keeps
        // the whole line.
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) {
            continue;
        }
        // Clearing the commands already collected keeps the all-or-nothing result.
        auto fail = [&](const std::string& message) {
            result.commands.clear();
            result.error = sourceName + " line " + std::to_string(lineNumber) + ": " + message;
            return result;
        };
        std::istringstream words(line);
        std::string name;
        words >> name;
        const CommandRule* rule = nullptr;
        for (const CommandRule& candidate : kCommands) {
            if (name == candidate.name) {
                rule = &candidate;
            }
        }
        if (!rule) {
            return fail("unknown command \"" + name + "\"");
        }
        // The space is added only when there are arguments, so the message for back reads
        // "expected back" with nothing trailing.
        const std::string usage = std::string(rule->name) + (rule->arguments[0] ? " " : "") + rule->arguments;
        ScriptCommand command;
        command.kind = rule->kind;
        command.line = lineNumber;
        if (rule->numberCount < 0) {
            // The line is trimmed, so the name starts at index 0 and its length marks where the
            // text begins. Spaces inside the text survive, as in "screenshot my shot.png".
            command.file = trim(line.substr(name.size()));
            if (command.file.empty()) {
                return fail("expected " + usage);
            }
            result.commands.push_back(command);
            continue;
        }
        if (rule->leadingName) {
            // The name is a single word, so a path with spaces does not fit here: in "waitfile a b
            // 5" the b is then refused as a number.
            words >> command.file;
            if (command.file.empty()) {
                return fail("expected " + usage);
            }
        }
        std::vector<double> numbers;
        std::string token;
        while (words >> token) {
            double value = 0;
            if (!parseNumber(token, value)) {
                return fail("\"" + token + "\" is not a number; expected " + usage);
            }
            numbers.push_back(value);
        }
        const int given = static_cast<int>(numbers.size());
        // This check makes the fixed indexes into numbers below valid. For solve the accepted
        // range is 1 to 2, for drag exactly 5.
        if (given > rule->numberCount || given < rule->numberCount - rule->optionalNumbers) {
            return fail("expected " + usage);
        }
        switch (command.kind) {
        case ScriptCommand::Kind::Wait:
        case ScriptCommand::Kind::Background:
            command.seconds = numbers[0];
            break;
        case ScriptCommand::Kind::Tap:
            command.x1 = static_cast<float>(numbers[0]);
            command.y1 = static_cast<float>(numbers[1]);
            break;
        case ScriptCommand::Kind::Drag:
            command.x1 = static_cast<float>(numbers[0]);
            command.y1 = static_cast<float>(numbers[1]);
            command.x2 = static_cast<float>(numbers[2]);
            command.y2 = static_cast<float>(numbers[3]);
            command.seconds = numbers[4];
            break;
        case ScriptCommand::Kind::WaitFor:
        case ScriptCommand::Kind::WaitFile:
            command.timeout = numbers[0];
            break;
        case ScriptCommand::Kind::Solve:
            command.seconds = numbers[0];
            // The second number may be absent, so it is read only when given: "solve 0.5" gets a
            // timeout of 30.
            command.timeout = given > 1 ? numbers[1] : kDefaultSolveTimeout;
            break;
        // Back, quit and label have no numbers to store; screenshot and echo were added above and
        // do not get here.
        default:
            break;
        }
        // Both fields start at 0, so commands without times pass. Zero itself is allowed.
        if (command.seconds < 0 || command.timeout < 0) {
            return fail("a time cannot be negative");
        }
        // Coordinates are kept as float: a number past its range would become an infinite
        // point that no frame conversion can handle.
        const int coordinates = command.kind == ScriptCommand::Kind::Tap ? 2
                                : command.kind == ScriptCommand::Kind::Drag ? 4 : 0;
        for (int i = 0; i < coordinates; ++i) {
            if (std::fabs(numbers[i]) > std::numeric_limits<float>::max()) {
                return fail("a coordinate is out of range");
            }
        }
        result.commands.push_back(command);
    }
    return result;
}

ScriptParseResult loadScript(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ScriptParseResult result;
        result.error = "cannot read script " + path;
        return result;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on text, but str() is still empty, and the result is a
    // script with no commands and no error.
    text << in.rdbuf();
    return parseScript(text.str(), path);
}
