#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// Leaves Ctrl-C and termination requests to supervise(). Must come before any thread is started.
void deferInterrupts();

/// Runs `work` on a thread of its own. Meanwhile shows `activity` on a terminal, and calls `stop` after an interrupt.
/// `progress`, when given, is called ten times a second on this thread, and its text follows the activity.
/// @return the work's result.
uint32_t supervise(const char* activity, const std::function<uint32_t()>& work, const std::function<void()>& stop,
                   const std::function<std::string()>& progress = {});
