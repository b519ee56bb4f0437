#include "ui/tray/tray_record.h"

#include <cstring>

namespace {
bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

void CopyToField(char* field, std::size_t fieldSize, std::string_view text) {
    if (fieldSize == 0) return;
    std::size_t length = text.size();
    if (length >= fieldSize) {
        length = fieldSize - 1;
        // Back off to the first byte of the character that would be cut.
        while (length > 0 && IsUtf8Continuation(text[length])) --length;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}
