// The back ends' lines that go straight to the system log, whatever isUserBinary says.
#pragma once

#include "nuvorel/platform/log.h"

#define LOG_HWPP(...) __android_log_print(ANDROID_LOG_ERROR, "WY_ENGINE_HWPP", __VA_ARGS__)
#define LOG_MBLT(...) __android_log_print(ANDROID_LOG_ERROR, "WY_ENGINE_MBLT", __VA_ARGS__)
#define LOG_C2D2(...) __android_log_print(ANDROID_LOG_ERROR, "WY_ENGINE_C2D2", __VA_ARGS__)
#define LOG_QMIX(...) __android_log_print(ANDROID_LOG_ERROR, "WY_ENGINE_QMIX", __VA_ARGS__)
