// korvel-batch: the surface pipeline of the editor from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = korvel::batch::run(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
