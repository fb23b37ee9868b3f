// skyramp: the game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"

// Drops the program name before parsing. A bad command line prints the usage to stderr and exits
// with 2, while asked-for help goes to stdout with 0.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::CliOptions options;
    const app::CliResult parsed = app::ParseCommandLine(args, options);
    if (!parsed.ok) {
        std::fprintf(stderr, "skyramp: %s\n\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", app::Usage().c_str());
        return 0;
    }
    return app::Run(options);
}
