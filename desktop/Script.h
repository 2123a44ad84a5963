// Script: the text format that drives the program for demos and end-to-end runs. One command
// a line, times in seconds, coordinates in design units (480 x 800, origin bottom left):
//   wait S                  do nothing for S seconds
//   tap X Y                 touch down and lift at one point (two frames)
//   drag X1 Y1 X2 Y2 S      touch down at the first point, move to the second over S seconds, lift
//   back                    press and release the back key
//   screenshot FILE         save the frame as PNG (the rest of the line is the file name)
//   quit                    end the run
// '#' starts a comment; blank lines are skipped.
#pragma once

#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, Back, Screenshot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;         // 1-based line in the script
    double seconds = 0;   // Wait, Drag
    float x1 = 0, y1 = 0; // Tap, Drag start
    float x2 = 0, y2 = 0; // Drag end
    std::string file;     // Screenshot
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    // Empty when the whole script was understood, else "<source> line N: ..." for the first
    // line that was not.
    std::string error;
};

ScriptParseResult parseScript(const std::string& text, const std::string& sourceName);
// Reads and parses a script file.
ScriptParseResult loadScript(const std::string& path);
