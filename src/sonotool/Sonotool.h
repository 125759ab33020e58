// Sonotool, the audio library: audio records read from MPEG files, audio
// lists with their playlist and catalogue formats and sorting, and the style
// language. Including this header gives the whole public interface.
#pragma once

#include "sonotool/Messages.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/MPEGFrame.h"

#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/M3U.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/lists/PLS.h"

#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/ListMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
