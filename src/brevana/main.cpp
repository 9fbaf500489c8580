/*
 * Starts the program by handing its arguments to runBrevana.
 */
#include "brevana/startup/BrevanaApp.h"

int main(int argc, char** argv) { return brevana::runBrevana(argc, argv); }
