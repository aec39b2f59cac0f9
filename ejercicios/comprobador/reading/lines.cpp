// A PE file's sections found by name, and its DWARF line table run as its state machine, row by
// row, until a row and the next hold the address between them.
#include "lines.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace lines {

namespace {

// A number of the file's own width made one of the checker's: the same type on some systems
// and not on others (std::size_t is 32 bits wide in WebAssembly), where a plain cast would be
// needless on the first.
template <typename To, typename From> To as(From value) {
    return static_cast<To>(value);
}

// The bytes of a section, or of a file, read from a place that moves on; a read past the end
// gives zeros and leaves `good` false.
class Reader {
  public:
    Reader(const std::string &bytes, std::size_t start, std::size_t end)
        : bytes_(bytes), at_(start), end_(end < bytes.size() ? end : bytes.size()) {}

    // The least significant byte comes first: 50 45 00 00 reads as 0x4550. `size` is at most 8, as
    // a shift of 64 bits is undefined.
    std::uint64_t number(int size) {
        std::uint64_t value = 0;
        for (int i = 0; i < size; i++) {
            value |= static_cast<std::uint64_t>(byte()) << (8 * i);
        }
        return value;
    }
    unsigned char byte() {
        if (at_ >= end_) {
            good = false;
            return 0;
        }
        return static_cast<unsigned char>(bytes_[at_++]);
    }
    // Seven bits a byte, the lowest first, with the high bit set while more follow: 0x90 0x01
    // gives 16 + (1 << 7) = 144. The tenth byte, at shift 63, is the last one read.
    std::uint64_t unsigned_leb() {
        std::uint64_t value = 0;
        for (int shift = 0; good && shift < 64; shift += 7) {
            const unsigned char b = byte();
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                break;
            }
        }
        return value;
    }
    std::int64_t signed_leb() {
        std::uint64_t bits = 0;
        int shift = 0;
        unsigned char b = 0;
        do {
            b = byte();
            bits |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            shift += 7;
        } while (good && (b & 0x80) != 0 && shift < 64);
        // Bit 6 of the last byte is the sign, copied into the bits above: 0x7D alone gives 125
        // with all bits from 7 up set, which is -3. After ten bytes `shift` is 70 and there is
        // nothing left to fill.
        if (shift < 64 && (b & 0x40) != 0) {
            bits |= ~std::uint64_t{0} << shift;
        }
        return as<std::int64_t>(bits);
    }
    std::string text() {
        std::string value;
        for (unsigned char b = byte(); good && b != 0; b = byte()) {
            value += static_cast<char>(b);
        }
        return value;
    }
    void skip(std::uint64_t count) {
        // The count is compared with the bytes left before it is added, so that a huge one stops
        // at the end and does not wrap round. Unlike a read, a skip cut short leaves `good` as it
        // was.
        at_ = count > end_ - at_ ? end_ : at_ + as<std::size_t>(count);
    }
    std::size_t at() const { return at_; }
    std::size_t end() const { return end_; }
    // `to` counts from the start of the bytes, not of the section, as at() does; the two are used
    // together to jump to a place worked out beforehand.
    void move(std::size_t to) { at_ = to < end_ ? to : end_; }

    // Once false it stays false, so a caller may read several fields and test it once after them.
    bool good = true;

  private:
    // Held by reference: the bytes must outlive the reader.
    const std::string &bytes_;
    std::size_t at_;
    std::size_t end_;
};

// Offsets into the file's bytes, with `end` one past the last.
struct Section {
    std::size_t start = 0;
    std::size_t end = 0;
    bool found = false;
};

// The sections of a PE file by name; a long name ("/4") is read from the symbols' string table.
Section section(const std::string &image, const std::string &wanted) {
    Reader file(image, 0, image.size());
    file.move(0x3C);
    const std::size_t pe = as<std::size_t>(file.number(4));
    file.move(pe);
    if (file.number(4) != 0x4550) {
        return Section();
    }
    file.skip(2);
    const std::uint64_t sections = file.number(2);
    file.skip(4);
    const std::uint64_t symbols = file.number(4);
    const std::uint64_t symbol_count = file.number(4);
    const std::uint64_t optional = file.number(2);
    // A symbol's record takes 18 bytes, and the string table comes right after the last of them.
    const std::size_t strings = as<std::size_t>(symbols + symbol_count * 18);
    for (std::uint64_t i = 0; i < sections && file.good; i++) {
        // The section table follows the signature (4 bytes), the COFF header (20) and the optional
        // header. With pe at 128 and an optional header of 240, the entries start at 392, 432 and
        // so on.
        const std::size_t entry = pe + 24 + as<std::size_t>(optional) + as<std::size_t>(i) * 40;
        file.move(entry);
        std::string name;
        // All eight bytes are read even after a zero, so that the fields behind the name are read
        // from their right places. A name of exactly eight has no zero at its end.
        for (int c = 0; c < 8; c++) {
            const unsigned char b = file.byte();
            if (b != 0) {
                name += static_cast<char>(b);
            }
        }
        const std::uint64_t virtual_size = file.number(4);
        file.skip(4);
        const std::uint64_t raw_size = file.number(4);
        const std::uint64_t raw = file.number(4);
        if (!name.empty() && name[0] == '/' && symbols != 0) {
            const std::size_t offset = as<std::size_t>(std::strtoul(name.c_str() + 1, nullptr, 10));
            Reader table(image, strings + offset, image.size());
            name = table.text();
        }
        if (name == wanted) {
            Section found;
            found.start = as<std::size_t>(raw);
            // The size in the file is rounded up to the file's alignment, so the smaller virtual
            // size is taken: of 0x1400 bytes with a virtual size of 0x1234, the last 0x1CC are
            // padding, which would otherwise be read as one more unit.
            const std::uint64_t size =
                virtual_size != 0 && virtual_size < raw_size ? virtual_size : raw_size;
            found.end = as<std::size_t>(raw + size);
            found.found = found.end <= image.size();
            return found;
        }
    }
    return Section();
}

// A value of an entry of a DWARF 5 directory or file table, as its form says: a text when it is
// one, else nothing but its bytes skipped.
std::string form_value(Reader &reader, std::uint64_t form, int offset_size,
                       const std::string &image, const Section &line_strings,
                       const Section &strings, std::uint64_t &number) {
    switch (form) {
    case 0x08: // string
        return reader.text();
    case 0x1F: // line_strp
    case 0x0E: // strp
    {
        // The offset is read before the section is looked at, so that the reader stays in step
        // with the entry even when there is no text to fetch.
        const std::uint64_t offset = reader.number(offset_size);
        const Section &in = form == 0x1F ? line_strings : strings;
        if (!in.found) {
            return "";
        }
        Reader text(image, in.start + as<std::size_t>(offset), in.end);
        return text.text();
    }
    case 0x0F: // udata
        number = reader.unsigned_leb();
        return "";
    case 0x0B: // data1
        number = reader.number(1);
        return "";
    case 0x05: // data2
        number = reader.number(2);
        return "";
    case 0x06: // data4
        number = reader.number(4);
        return "";
    case 0x07: // data8
        number = reader.number(8);
        return "";
    case 0x1E: // data16
        reader.skip(16);
        return "";
    case 0x09: // block
        reader.skip(reader.unsigned_leb());
        return "";
    default:
        // The length of an unknown form is not known either, so nothing after it can be found.
        // This gives up the unit, and place_of's search with it.
        reader.good = false;
        return "";
    }
}

// A path of the table: the file's, within its folder unless it is whole already.
std::string joined(const std::string &folder, const std::string &name) {
    const bool whole = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ||
                       (name.size() > 1 && name[1] == ':');
    return whole || folder.empty() ? name : folder + "/" + name;
}

// The defaults are the state that each sequence of the line program starts from; end_sequence goes
// back to them by assigning a new Row.
struct Row {
    std::uint64_t address = 0;
    std::uint64_t file = 1;
    long line = 1;
};

// One unit's line program: the row that holds `address`, with the unit's file names; false
// when the unit holds none.
bool unit_place(Reader &reader, std::uint64_t address, const std::string &image,
                const Section &line_strings, const Section &strings, std::string &file,
                long &line) {
    std::uint64_t length = reader.number(4);
    int offset_size = 4;
    // This value is no length but the mark of the 64-bit format: the real length follows in 8
    // bytes, and the offsets in the unit are 8 bytes wide too.
    if (length == 0xFFFFFFFFULL) {
        length = reader.number(8);
        offset_size = 8;
    }
    const std::size_t end = reader.at() + as<std::size_t>(length);
    const std::uint64_t version = reader.number(2);
    int address_size = 8;
    if (version >= 5) {
        address_size = reader.byte();
        reader.byte();
    }
    const std::uint64_t header_length = reader.number(offset_size);
    const std::size_t program = reader.at() + as<std::size_t>(header_length);
    const std::uint64_t minimum_instruction = reader.byte();
    if (version >= 4) {
        reader.byte();
    }
    reader.byte(); // default_is_stmt: every row counts here
    const int base_byte = reader.byte();
    // The byte is signed: 251 stands for -5, so that a special opcode can also move the line back.
    const int line_base = base_byte >= 128 ? base_byte - 256 : base_byte;
    const std::uint64_t line_range = reader.byte();
    const unsigned opcode_base = reader.byte();
    std::vector<unsigned> lengths(opcode_base > 0 ? opcode_base : 1, 0);
    for (unsigned i = 1; i < opcode_base; i++) {
        lengths[i] = reader.byte();
    }
    std::vector<std::string> folders;
    std::vector<std::string> files;
    if (version >= 5) {
        // The folders come first and the files second, in the same layout; the files' folder
        // numbers need the first table complete.
        for (int table = 0; table < 2 && reader.good; table++) {
            const unsigned formats = reader.byte();
            std::vector<std::pair<std::uint64_t, std::uint64_t>> format;
            for (unsigned i = 0; i < formats; i++) {
                const std::uint64_t kind = reader.unsigned_leb();
                // The kind is read in a statement of its own because the order in which a call's
                // arguments are evaluated is not fixed.
                format.emplace_back(kind, reader.unsigned_leb());
            }
            const std::uint64_t count = reader.unsigned_leb();
            for (std::uint64_t i = 0; i < count && reader.good; i++) {
                std::string path;
                std::uint64_t folder = 0;
                for (const auto &[kind, form] : format) {
                    std::uint64_t number = 0;
                    const std::string value =
                        form_value(reader, form, offset_size, image, line_strings, strings, number);
                    if (kind == 1) { // DW_LNCT_path
                        path = value;
                    } else if (kind == 2) { // DW_LNCT_directory_index
                        folder = number;
                    }
                }
                if (table == 0) {
                    // A folder other than the compilation's, the first, may be relative to it.
                    folders.push_back(folders.empty() ? path : joined(folders[0], path));
                } else {
                    files.push_back(joined(
                        folder < folders.size() ? folders[as<std::size_t>(folder)] : "", path));
                }
            }
        }
    } else {
        // The folder 0 is the compilation's, which the table does not name; the files count
        // from 1.
        folders.emplace_back("");
        for (std::string folder = reader.text(); reader.good && !folder.empty();
             folder = reader.text()) {
            folders.push_back(folder);
        }
        files.emplace_back("");
        for (std::string name = reader.text(); reader.good && !name.empty(); name = reader.text()) {
            const std::uint64_t folder = reader.unsigned_leb();
            reader.unsigned_leb();
            reader.unsigned_leb();
            files.push_back(
                joined(folder < folders.size() ? folders[as<std::size_t>(folder)] : "", name));
        }
    }
    // A line_range of 0 would divide by zero below. Moving to the unit's end lets the search go on
    // with the next one, as long as the reader is still good.
    if (!reader.good || line_range == 0) {
        reader.move(end);
        return false;
    }
    reader.move(program);
    Row row;
    Row previous;
    bool started = false;
    bool found = false;
    Row hit;
    const auto emit = [&](bool ends) {
        if (started && previous.address <= address && address < row.address) {
            hit = previous;
            found = true;
        }
        started = !ends;
        previous = row;
    };
    while (reader.good && reader.at() < end && !found) {
        const unsigned opcode = reader.byte();
        if (opcode >= opcode_base) {
            // One byte moves both address and line and adds a row. With opcode_base 13, line_base
            // -5 and line_range 14, opcode 75 gives 62: the address goes on by 62 / 14 = 4
            // instructions and the line by -5 + 62 % 14 = 1.
            const unsigned adjusted = opcode - opcode_base;
            row.address += (adjusted / line_range) * minimum_instruction;
            row.line += line_base + static_cast<int>(adjusted % line_range);
            emit(false);
            continue;
        }
        switch (opcode) {
        case 0: {
            const std::uint64_t size = reader.unsigned_leb();
            // The size counts from the extended opcode's own byte, so the place is taken before
            // that is read. Moving there afterwards also passes over the extended opcodes not
            // handled here.
            const std::size_t next = reader.at() + as<std::size_t>(size);
            const unsigned extended = reader.byte();
            if (extended == 1) { // end_sequence
                // The row is emitted before it is reset: its address closes the range of the
                // sequence's last row.
                emit(true);
                row = Row();
            } else if (extended == 2) { // set_address
                row.address =
                    reader.number(version >= 5 ? address_size : static_cast<int>(size - 1));
            }
            reader.move(next);
            break;
        }
        case 1: // copy
            emit(false);
            break;
        case 2: // advance_pc
            row.address += reader.unsigned_leb() * minimum_instruction;
            break;
        case 3: // advance_line
            row.line += as<long>(reader.signed_leb());
            break;
        case 4: // set_file
            row.file = reader.unsigned_leb();
            break;
        case 8: // const_add_pc
            // The address moves as special opcode 255 would move it, with the line left alone and
            // no row added: with opcode_base 13 and line_range 14, 242 / 14 = 17 instructions.
            row.address += ((255 - opcode_base) / line_range) * minimum_instruction;
            break;
        case 9: // fixed_advance_pc
            // The operand is a plain 2-byte number of bytes, not scaled by the instruction length.
            row.address += reader.number(2);
            break;
        default:
            // Other standard opcodes, such as the one that sets the column, change nothing needed
            // here. The header says how many operands each has, so even an unknown one can be
            // passed over.
            for (unsigned i = 0; i < lengths[opcode]; i++) {
                reader.unsigned_leb();
            }
            break;
        }
    }
    // The loop stops at the first hit, so the reader is put at the next unit's start here.
    reader.move(end);
    if (!found || hit.file >= files.size()) {
        return false;
    }
    file = files[as<std::size_t>(hit.file)];
    line = hit.line;
    return true;
}

} // namespace

// `address` is compared with the table's as it is, so it must count from the image base the file
// was linked for, not from where it was loaded. `file` and `line` are set only when the result is
// true.
bool place_of(const std::string &image, unsigned long long address, std::string &file, long &line) {
    const Section table = section(image, ".debug_line");
    if (!table.found) {
        return false;
    }
    // These two may be missing: a path kept in one of them then comes out empty, and the search
    // still goes on.
    const Section line_strings = section(image, ".debug_line_str");
    const Section strings = section(image, ".debug_str");
    Reader reader(image, table.start, table.end);
    while (reader.good && reader.at() < reader.end()) {
        if (unit_place(reader, address, image, line_strings, strings, file, line)) {
            return true;
        }
    }
    return false;
}

} // namespace lines
