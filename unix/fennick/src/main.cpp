/*
 * Hands the arguments and real standard input to runfennick(); its result is the exit status.
 */
#include "commandline.h"

#include <cstdio>

const char* progname = "fennick";

int main(int argc, char** argv) { return fennick::runfennick(argc, argv, stdin); }
