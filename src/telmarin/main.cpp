/*
 * Program entry point: hands argc and argv to runTelmarin and returns its result.
 */
#include "telmarin/startup/TelmarinApp.h"

int main(int argc, char** argv) { return telmarin::runTelmarin(argc, argv); }
