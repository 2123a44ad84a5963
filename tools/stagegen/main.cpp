// stagegen: writes the four scrambled stage files of the game under an asset directory, or with
// --report prints what the files there contain. The same seed always gives the same files.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Generator.h"
#include "StageReport.h"
#include "StageRecord.h"
#include "puzzle/StageFile.h"

#ifndef STAGEGEN_DEFAULT_ASSETS
#define STAGEGEN_DEFAULT_ASSETS "assets"
#endif

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: stagegen [--seed N] [--threads N] [--out ASSET_DIR] [--budget SCALE] [--quiet]\n"
               "       stagegen --report [--out ASSET_DIR]\n");
}

int report(const std::string& assetDir) {
  for (int level = 0; level < 4; ++level) {
    std::vector<stagegen::ReportStage> stages;
    std::string error;
    if (!stagegen::readLevel(assetDir, level, stages, error)) {
      std::fprintf(stderr, "stagegen: %s\n", error.c_str());
      return 1;
    }
    std::fputs(stagegen::levelReport(level, stages).c_str(), stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  stagegen::GeneratorOptions options;
  options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string assetDir = STAGEGEN_DEFAULT_ASSETS;
  bool wantReport = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--report") {
      wantReport = true;
    } else if (arg == "--seed" && hasValue) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--threads" && hasValue) {
      options.threads = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--out" && hasValue) {
      assetDir = argv[++i];
    } else if (arg == "--budget" && hasValue) {
      options.budgetScale = std::atof(argv[++i]);
    } else if (arg == "--quiet") {
      options.progress = false;
    } else {
      usage();
      return 2;
    }
  }
  if (wantReport) return report(assetDir);

  const auto start = std::chrono::steady_clock::now();
  const auto levels = stagegen::generateStages(options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bool complete = true;
  for (const auto& l : levels) complete = complete && l.complete;
  std::fprintf(stderr, "stagegen: generated in %.0f s on %d threads (seed %llu)\n", seconds, options.threads,
               static_cast<unsigned long long>(options.seed));
  if (!complete) {
    // Committed stage files are players' progress keys: never replace them with a partial set.
    std::fprintf(stderr, "stagegen: a level's plan was not met; no file written\n");
    return 1;
  }
  // All four files are written beside their targets first and renamed only when every write
  // succeeded, so a failed run never leaves a mixed set.
  std::filesystem::create_directories(std::filesystem::path(assetDir) / "raw");
  for (int level = 0; level < 4; ++level) {
    const std::string path = assetDir + "/" + stageFilePath(level) + ".new";
    const std::vector<uint8_t> bytes = scrambleStageText(stagegen::stageFileText(levels[level].stages));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "stagegen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  for (int level = 0; level < 4; ++level) {
    const std::string path = assetDir + "/" + stageFilePath(level);
    std::error_code error;
    std::filesystem::rename(path + ".new", path, error);
    if (error) {
      std::fprintf(stderr, "stagegen: cannot replace %s: %s\n", path.c_str(), error.message().c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "stagegen: wrote the four stage files under %s\n", assetDir.c_str());
  return 0;
}
