// The main of the drivers that run on a Wine desktop: their tests, then the result written to the
// file named by E2E_STATUS (or SHELL_STATUS), as the exit code goes no further than explorer.
#include <gtest/gtest.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "tests/e2e/driver.h"

int main(int argc, char** argv) {
  OleInitialize(nullptr);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::string status = e2e::Environment("E2E_STATUS");
  if (status.empty()) status = e2e::Environment("SHELL_STATUS");
  if (!status.empty()) {
    if (FILE* file = std::fopen(e2e::WindowsPath(status).c_str(), "wb")) {
      std::fprintf(file, "%d\n", result);
      std::fclose(file);
    }
  }
  OleUninitialize();
  return result;
}
