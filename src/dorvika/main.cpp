/*
 * Starts the program by passing the arguments to runDorvika and returning its exit code.
 */
#include "dorvika/startup/DorvikaApp.h"

int main(int argc, char** argv) { return dorvika::runDorvika(argc, argv); }
