#pragma once

#include "nuvorel/host/asset_package.h"

/// Draws the sound-scene icon, a loudspeaker, for each rotation, and packages it as an application would.
/// @return false when that failed.
bool addSoundSceneIcons(nuvorel::host::AssetPackage& package);
