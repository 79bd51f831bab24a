#include <iostream>
#include <string>
#include <vector>

#include "cli/kavctl.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kav::cli::runKavctl(args, std::cout, std::cerr);
}
