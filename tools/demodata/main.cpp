// Writes the demo data set into the folder given: tidewake-demodata DIR
#include <cstdio>
#include <exception>

#include "tools/demodata/demodata.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s INSTALL-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        demodata::WriteAll(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tidewake-demodata: %s\n", error.what());
        return 1;
    }
    return 0;
}
