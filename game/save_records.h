#pragma once
// Save codecs of the records that the saved components hold but layers above the application
// frame define (the level balance of the liveops level statistics).

namespace qb {

/// Registers them with the save codecs (before the stores are read or written).
void RegisterSaveRecords();

}  // namespace qb
