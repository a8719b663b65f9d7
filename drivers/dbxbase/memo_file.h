// The ".DBT" memo file of the DBXBASE driver, in both layouts other programs
// write:
//
//   dBASE III: block 0 holds the next free block number (bytes 0-3); blocks
//     are 512 bytes; a memo starts at its block and ends at the byte 0x1A
//     (written as 0x1A 0x1A); a memo that runs to the end of the file
//     without it was cut short and reads as damaged.
//   dBASE IV: block 0 holds the next free block (0-3), the table's base name
//     (8-15) and the block length (20-21, 512 when 0); a memo block starts
//     with FF FF 08 00 and a 32-bit length that counts those 8 bytes.
//
// The table's records hold block numbers (1 or more). Every block number and
// length is checked against the file. A memo is read whole into memory, so a
// memo longer than kMaxMemoLength is refused.
#pragma once

#include <cstdint>
#include <string>

#include "dbf_file.h"
#include "disk_file.h"

namespace dbx {

constexpr uint32_t kMemoBlockSize = 512;
constexpr uint32_t kMaxMemoLength = 64u << 20;
constexpr uint32_t kMemoLockOffset = 0x7FFFFFF0u; // the append lock, past any real data

class MemoFile {
  public:
    int32_t Open(const char *path, MemoForm form, bool readOnly);
    // Creates an empty memo file; baseName is the table's name for the dBASE IV header.
    int32_t Create(const char *path, MemoForm form, const std::string &baseName);
    void Close() { file_.Close(); }
    bool IsOpen() const { return file_.IsOpen(); }
    DiskFile &File() { return file_; }

    // The bytes of the memo at block (in the table's code page).
    int32_t Read(uint32_t block, std::string *out);
    // Writes a memo at the end of the file and gives its block. A memo is
    // never written over another: the record that names the old one goes on
    // naming it until the record itself is written, so a change that is
    // refused or cut short leaves every stored memo as it was. Takes the
    // memo file's append lock (kDbBusy when another program holds it).
    int32_t Write(const std::string &data, uint32_t *block);

  private:
    DiskFile file_;
    MemoForm form_ = MemoForm::Dbase3;
    uint32_t blockSize_ = kMemoBlockSize;
};

} // namespace dbx
