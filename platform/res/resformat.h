// The compiled resource file: layout and constants.
//
// tools/rc writes this layout (as a "<module>.res" file in the program
// directory, or embedded into a code module); platform/res reads it. This
// header depends on the standard library only, so that the build-time tool
// can share it.
//
// All integers are little-endian and every field is read through the byte
// coders of platform/base/byteio.h. Offsets count from the first byte of the
// image. A reader checks every offset and length against the image before it
// uses them and refuses the whole image when any check fails.
//
//   Header (kHeaderSize bytes at offset 0)
//     +0   4 bytes  magic "KRES"
//     +4   u16      format version (kFormatVersion); a reader refuses others
//     +6   u16      header size (at least kHeaderSize; later versions may grow it)
//     +8   u32      image size: the bytes the image occupies; the image is
//                   refused when fewer bytes are present (truncated file)
//     +12  u32      entry count
//     +16  u32      directory offset
//     +20  u32      directory entry size (at least kEntrySize)
//
//   Directory: entry count entries of the stated size, each
//     +0   u32      type: an ordinal (1..65535), or kNameFlag | offset of a name
//     +4   u32      id:   an ordinal (1..65535), or kNameFlag | offset of a name
//     +8   u16      language id (0: neutral)
//     +10  u16      flags (0; reserved)
//     +12  u32      data offset
//     +16  u32      data size in bytes
//   A (type, id, language) triple appears at most once. The writer sorts the
//   entries (ordinals before names, then by value), but a reader must not
//   rely on the order.
//
//   Name: u16 length (1..kMaxNameLength), then that many bytes of code-page
//   1252 text, no terminating NUL. Names are stored in upper case (ASCII
//   letters only) and compared without regard to ASCII case.
//
//   Data: the resource's bytes. Their layout depends on the type:
//     RT_RCDATA and numbered or named custom types: the bytes as the script
//       gives them.
//     RT_STRING: one block per 16 string ids: block id = (string id >> 4) + 1;
//       16 slots in id order, each a u16 byte count and that many bytes of
//       code-page 1252 text (no NUL). A count of 0 means no string.
//     RT_ACCELERATOR: entries of 6 bytes: u16 flags (kAccel*), u16 key (a
//       character, or a key code with kAccelVirtKey), u16 command id.
//     RT_MENU: a level: u16 item count, then each item: u16 flags (kMenu*),
//       u16 command id, u16 text length and that many bytes of text; an item
//       with kMenuPopup is followed by its own level. At most kMenuMaxDepth
//       levels deep.
//     RT_CURSOR: u16 hot spot x, u16 hot spot y, then a device-independent
//       bitmap as a cursor file holds its image: a 40-byte information
//       header whose height is twice the cursor's, the colour table, the
//       colour rows and then the 1-bit mask rows (bottom row first, each row
//       padded to 4 bytes). One image per cursor (the first of its file).
//   New resource kinds (dialogs, bitmaps) are further
//   entries of their own type numbers; the directory does not change.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kst::resfmt {

constexpr uint8_t kMagic[4] = {'K', 'R', 'E', 'S'};
constexpr uint16_t kFormatVersion = 1;
constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kEntrySize = 20;
constexpr uint32_t kNameFlag = 0x80000000u;
constexpr uint32_t kMaxNameLength = 255;

// Resource type numbers, as published.
constexpr uint16_t kTypeCursor = 1;
constexpr uint16_t kTypeBitmap = 2;
constexpr uint16_t kTypeIcon = 3;
constexpr uint16_t kTypeMenu = 4;
constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeString = 6;
constexpr uint16_t kTypeAccelerator = 9;
constexpr uint16_t kTypeRcData = 10;

// Accelerator entry flags.
constexpr uint16_t kAccelVirtKey = 0x01;
constexpr uint16_t kAccelNoInvert = 0x02;
constexpr uint16_t kAccelShift = 0x04;
constexpr uint16_t kAccelControl = 0x08;
constexpr uint16_t kAccelAlt = 0x10;
constexpr uint32_t kAccelEntrySize = 6;

// The compiled cursor: the hot spot in front of the bitmap.
constexpr uint32_t kCursorHotSpotSize = 4;

// Menu item flags (the values of the window system's MF_* flags).
constexpr uint16_t kMenuGrayed = 0x0001;
constexpr uint16_t kMenuInactive = 0x0002;
constexpr uint16_t kMenuChecked = 0x0008;
constexpr uint16_t kMenuPopup = 0x0010;
constexpr uint16_t kMenuBarBreak = 0x0020;
constexpr uint16_t kMenuBreak = 0x0040;
constexpr uint16_t kMenuSeparator = 0x0800;
constexpr uint16_t kMenuHelp = 0x4000;
constexpr uint32_t kMenuMaxDepth = 16;

// String tables group 16 ids per block.
constexpr uint32_t kStringsPerBlock = 16;
constexpr uint16_t StringBlockId(uint16_t string_id) { return static_cast<uint16_t>((string_id >> 4) + 1); }

} // namespace kst::resfmt
