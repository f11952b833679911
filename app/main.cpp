/*
 * Hands the arguments to ReelformMain and returns its exit code.
 */
#include "app/StartUp.h"

int main(int argc, char** argv) { return ReelformMain(argc, argv); }
