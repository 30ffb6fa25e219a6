// Later launches: what the running instance does with the arguments a later launch hands over.
#pragma once

#include <string>
#include <vector>

#include "framework/core/app.h"

namespace brm {

// `args` starts with the later launch's program path; the working directory is not used.
void handle_second_instance(framework::core::AppHandle& app, std::vector<std::string> args,
                            std::string working_directory);

}  // namespace brm
