/*
 * Open comes first: it loads the header that the other reads take their offsets from, and sets the
 * budget they draw on. Group entries lead to file tables, and a file table is handed back to
 * Extract, which copies the wanted data to disk. Offsets are checked against the file size before
 * they are used, and one bad record fails its whole table.
 */
#include "board/document/qrb_reader.h"

#include "classlib/file.h"

#include "foundation/paths.h"
#include "foundation/trace.h"
#include "foundation/wbaselib/folders.h"

namespace {

// One to a picture, so far beyond any real board. Only those that the board names cost a folder and a record.
constexpr uint32_t kMaxGroupCount = 5000;

}  // namespace

bool QrbReader::Open(const std::wstring& path) {
    m_file = CFile::OpenForReading(path);
    if (!m_file || !m_file.Read(&m_header, sizeof(m_header))) return false;
    // Records, names and extracted data together may cost no more than the file's own size. Only
    // another Open renews this.
    m_budget = m_header.fileSize;
    return m_header.magic == kQrbMagic && m_header.reserved == 0 && m_file.GetLength() == m_header.fileSize &&
           Holds(m_header.xmlOffset, m_header.xmlLength);
}

std::optional<std::string> QrbReader::ReadXml() {
    std::string xml(m_header.xmlLength, '\0');
    if (!m_file.Seek(m_header.xmlOffset) || !m_file.Read(xml.data(), xml.size())) return std::nullopt;
    return xml;
}

std::vector<QrbFileGroup> QrbReader::ReadFileGroups() {
    // Widened before multiplying, as a large count times 28 would not fit in 32 bits.
    const uint64_t size = uint64_t{m_header.groupCount} * sizeof(QrbFileGroup);
    if (size == 0 || !Holds(m_header.groupTableOffset, size)) return {};
    if (m_header.groupCount > kMaxGroupCount) {
        Trace(L"A board file lists %u file groups: only the first %u are read.\n", m_header.groupCount,
              kMaxGroupCount);
    }
    std::vector<QrbFileGroup> groups(std::min(m_header.groupCount, kMaxGroupCount));
    if (!m_file.Seek(m_header.groupTableOffset) ||
        !m_file.Read(groups.data(), groups.size() * sizeof(QrbFileGroup))) {
        return {};
    }
    return groups;
}

std::optional<std::vector<std::wstring>> QrbReader::Extract(const FileTable& files,
                                                            const std::wstring& folder, Existing existing,
                                                            const Wanted& wanted) {
    if (folder.empty()) return std::nullopt;
    // Noted before anything is created, so that a failure removes only a folder that this call
    // made.
    const bool folderIsNew = !SizeOnDisk(folder);

    std::vector<std::wstring> names;
    std::vector<std::wstring> written;
    for (const auto& [record, name] : files) {
        names.push_back(name);
        if (name.empty() || !wanted(names.size() - 1, name)) continue;
        // The name is appended directly, so the folder must end with a separator.
        const std::wstring path = folder + name;
        const auto present = SizeOnDisk(path);
        // A file of the same size is taken as the same file and not written again, whatever the
        // mode.
        if (present && (*present == record.dataSize || existing == Existing::Keep)) continue;

        // Listed before the extraction, so that a half-written file is deleted as well. Files that
        // were there before are not listed.
        if (!present) written.push_back(path);
        if (!WBASELIB::CreateDirectoryTree(folder) || !ExtractFile(record, path)) {
            for (const std::wstring& made : written) DeleteFileW(made.c_str());
            if (folderIsNew) RemoveDirectoryW(folder.c_str());
            return std::nullopt;
        }
    }
    return names;
}

std::optional<QrbReader::FileTable> QrbReader::ReadFileTable(const QrbFileGroup& group) {
    // Checks only the fixed part of the records. The names between them make the table longer, and
    // running past the end of the file shows as a failed read.
    if (!Holds(group.tableOffset, uint64_t{group.fileCount} * sizeof(QrbFileRecord)) ||
        !m_file.Seek(group.tableOffset)) {
        return std::nullopt;
    }
    FileTable files;
    for (uint32_t i = 0; i < group.fileCount; ++i) {
        auto file = ReadFileRecord();
        if (!file) return std::nullopt;
        files.push_back(std::move(*file));
    }
    return files;
}

std::optional<QrbReader::EmbeddedFile> QrbReader::ReadFileRecord() {
    QrbFileRecord record;
    if (!m_file.Read(&record, sizeof(record)) || record.nameLength > kQrbMaxNameLength) return std::nullopt;
    // The extra zeroed element ends the string even when a name of full length has no terminator
    // of its own.
    wchar_t field[kQrbMaxNameLength + 1]{};
    const size_t nameBytes = record.nameLength * sizeof(wchar_t);
    if (!Spend(sizeof(record) + nameBytes) || !m_file.Read(field, nameBytes)) return std::nullopt;

    const std::wstring name = field;
    if (record.dataOffset == 0 || record.dataSize == 0) {
        // A page whose file had not arrived when the board was saved has no name either.
        if (!name.empty() && !IsPlainFileName(name)) return std::nullopt;
        return EmbeddedFile{record, {}};
    }
    if (!IsPlainFileName(name) || !Holds(record.dataOffset, record.dataSize)) return std::nullopt;
    return EmbeddedFile{record, name};
}

bool QrbReader::ExtractFile(const QrbFileRecord& record, const std::wstring& path) {
    if (!Spend(record.dataSize) || !m_file.Seek(record.dataOffset)) return false;
    CFile target = CFile::CreateAlways(path);
    return target && CopyQrbData(m_file, target, record.dataSize) == QrbCopy::Whole;
}

// Charged before the work is done. With 1000 bytes left, a file of 600 leaves 400, and a second
// record for the same 600 bytes is refused.
bool QrbReader::Spend(uint64_t size) {
    if (size > m_budget) return false;
    m_budget -= size;
    return true;
}
