// The two requests answered before anything is opened: --help (or -h) and --version.
#pragma once

// When the first argument is one of them, prints the answer on standard output and returns
// 1; otherwise returns 0 and the first argument is the model, as always.
int AnswerHelpOrVersion(int argc, char** argv);

// The environment variables wizview reads, each with what it does, as --help lists them
// and the README's table has them.
struct EnvironmentVariable {
    const char* name;  // with its value's form where it takes one: "WIZVIEW_RECORD=FILE"
    const char* effect;  // as the README writes it: code in `backquotes`, which --help leaves out
};
extern const EnvironmentVariable environmentVariables[];
extern const int environmentVariableCount;
