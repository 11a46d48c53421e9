/*
 * Hands the command line to morvikmain and returns its exit status.
 */
#include "commandline.h"

int main(int argc, char** argv) { return morvik::morvikmain(argc, argv); }
