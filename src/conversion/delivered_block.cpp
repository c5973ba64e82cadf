/*
 * Turns the driver's count for one read into a block status, and carries what is left to skip over
 * to the next call.
 */
#include "conversion.h"

DeliveredBlock ReadDeliveredBlock(IZRL* device, int32_t* buffer, uint32_t* toSkip) {
    DeliveredBlock block;
    const int values = device->ReadSamples(kAllChannels, buffer, kBlockValues);
    if (values == 0) {
        return block;
    }
    if (values < 0 || values > kBlockValues) {
        block.status = DeliveredBlock::kFailed;
        return block;
    }
    block.status = DeliveredBlock::kValues;
    block.values = static_cast<uint32_t>(values);
    // With 5 to skip, a block of 8192 skips 5 and leaves 0.
    block.skipped = block.values < *toSkip ? block.values : *toSkip;
    *toSkip -= block.skipped;
    block.last = values < kBlockValues;
    return block;
}
