/*
 * Hands the command line to RunApp and returns its exit status.
 */
#include "app/lib/app.h"

int main(int argc, char** argv) { return wm::RunApp(argc, argv); }
