// The two requests answered before anything is opened: --help (or -h) and --version.
#pragma once

// When the first argument is one of them, prints the answer on standard output and returns
// 1; otherwise returns 0 and the first argument is the model, as always.
int AnswerHelpOrVersion(int argc, char** argv);
