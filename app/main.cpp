/*
 * Passes the command line to Quorvel::RunApp, whose return value becomes the exit status.
 */
#include "App.h"

int main(int argc, char** argv) { return Quorvel::RunApp(argc, argv); }
