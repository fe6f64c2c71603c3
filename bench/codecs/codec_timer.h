// The codec tools' timing: one call, its microseconds printed as "codec_us N" for the
// side-by-side scripts, and the tool's exit status from its success.
#pragma once

#include <chrono>
#include <cstdio>

template <typename F>
int TimedCodecCall(F&& call) {
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = call();
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("codec_us %lld\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count()));
  return ok ? 0 : 1;
}
