#pragma once

namespace nuvorel {

/// From the encoder's set-up until its first sample has taken the decoder configuration to the writer.
extern bool Write_VOL;

}  // namespace nuvorel
