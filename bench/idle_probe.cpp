// Loaded into a Qt program with LD_PRELOAD by the start-up benchmark: once the
// program's GUI thread has settled after its start, the probe writes that moment
// (CLOCK_MONOTONIC, nanoseconds) to the file that FISKORA_IDLE_PROBE names and ends
// the process at once, so that no shutdown is timed.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "bench/Settle.h"

namespace {

// Quiet time after which the program counts as idle.
constexpr int kQuietMs = 300;

void ArmProbe() {
  auto* watch = new bench::SettleWatch(kQuietMs);
  watch->Arm([](std::int64_t settled) {
    if (const char* out = std::getenv("FISKORA_IDLE_PROBE")) {
      if (std::FILE* f = std::fopen(out, "w")) {
        std::fprintf(f, "%lld\n", static_cast<long long>(settled));
        std::fclose(f);
      }
    }
    ::_exit(0);
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(ArmProbe)
