/*
 * Copies the arguments into strings and returns the result of `run_startup` as exit code.
 */
#include <string>
#include <vector>

#include "main/startup.h"

int main(int argc, char** argv) {
  return belvora::main::run_startup(std::vector<std::string>(argv, argv + argc));
}
