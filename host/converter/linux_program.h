// Runs the Linux programs that render documents, from under Wine.
#pragma once

#include <string>
#include <vector>

#include "host/converter/conversion_job.h"

inline constexpr int kProgramNotFound = 127;

// It starts with a slash, so no program can take it for an option.
std::string LinuxPath(const std::filesystem::path& path);

// Waits for the program, calling `meanwhile` now and then, and answers its exit status. No shell sees the
// arguments. Stopping the job ends the program, with all that it has started.
int RunLinuxProgram(const ConversionJob& job, const std::vector<std::string>& command,
                    const std::function<void()>& meanwhile = {});
