// Script: the text format that drives the program for demos and end-to-end runs. One command
// a line, times in seconds, coordinates in design units (480 x 800, origin bottom left):
//   wait S                  do nothing for S seconds
//   tap X Y                 touch down and lift at one point (two frames)
//   drag X1 Y1 X2 Y2 S      touch down at the first point, move to the second over S seconds, lift
//   back                    press and release the back key
//   screenshot FILE         save the frame as PNG (the rest of the line is the file name)
//   quit                    end the run
//   waitfor NAME S          wait until the screen NAME is shown; the run fails (exit code 3)
//                           when it is not shown within S seconds. NAME is "title", "stage",
//                           "play" or "match" for those scenes, "matchplay" for a match whose
//                           board takes moves, else the name of a node that is visible on the
//                           running scene (a dialog, a result board)
//   waitfile PATH S         wait until the file PATH exists; the run fails (exit code 3) when
//                           it does not within S seconds (a test, say, lets a script go on
//                           once another program has got somewhere)
//   solve PACE [S]          play the current board's shortest solution by drags, one move
//                           every PACE seconds, until that board is solved or leaves play;
//                           waits up to S seconds (default 30) for a board that takes moves,
//                           else the run fails
//   echo TEXT               print TEXT as a line on standard output
//   background S            send the program to the background for S seconds, then back
//   label NAME              print "NAME=TEXT" on standard output for the shown label NAME
//                           ("NAME=" followed by nothing when there is none)
// '#' starts a comment; blank lines are skipped.
#pragma once

#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, Back, Screenshot, Quit, WaitFor, Solve, Echo, Background, Label, WaitFile };
    Kind kind = Kind::Wait;
    int line = 0;         // 1-based line in the script
    double seconds = 0;   // Wait, Drag, Background; Solve: the pace
    double timeout = 0;   // WaitFor, WaitFile, Solve
    float x1 = 0, y1 = 0; // Tap, Drag start
    float x2 = 0, y2 = 0; // Drag end
    std::string file;     // Screenshot, WaitFile: the file; WaitFor: the screen; Echo: the text; Label: the name
};

constexpr double kDefaultSolveTimeout = 30.0;

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    // Empty when the whole script was understood, else "<source> line N: ..." for the first
    // line that was not.
    std::string error;
};

ScriptParseResult parseScript(const std::string& text, const std::string& sourceName);
// Reads and parses a script file.
ScriptParseResult loadScript(const std::string& path);
