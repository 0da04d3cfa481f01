// Temporary stub, replaced by the codec.
#include "pixora.h"
void PixFile::destroy() { delete this; }
PixFile::~PixFile() = default;
PixImage* PixOpenImageFromFile(PixFile*, std::uint32_t) { return nullptr; }
PixImage* PixConvertImage(PixImage* image, std::uint32_t) { return image; }
PixImage* PixCreateImage(std::int32_t, std::int32_t, std::uint32_t) { return nullptr; }
bool PixSaveImageToFile(PixFile*, std::uint32_t, PixImage*) { return false; }
