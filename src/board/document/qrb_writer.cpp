#include "board/document/qrb_writer.h"

#include <map>

#include "board/document/qrb_format.h"

namespace {

class QrbWriter {
public:
    explicit QrbWriter(const std::wstring& path) : m_file(CFile::CreateAlways(path)) {}

    bool Write(std::string_view xml, const std::vector<QrbGroupSource>& groups) {
        // The header is complete only at the end, so a file that was cut short is never read.
        QrbHeader header;
        if (!m_file || !Append(&header, sizeof(header))) return false;
        header.xmlOffset = m_size;
        if (!Append(xml.data(), xml.size())) return false;
        header.xmlLength = m_size - header.xmlOffset;

        std::vector<QrbFileGroup> table;
        for (const QrbGroupSource& group : groups) {
            const auto entry = WriteFileGroup(group);
            if (!entry) return false;
            table.push_back(*entry);
        }
        if (!table.empty()) {
            header.groupTableOffset = m_size;
            header.groupCount = static_cast<uint32_t>(table.size());
            if (!Append(table.data(), table.size() * sizeof(QrbFileGroup))) return false;
        }
        header.fileSize = m_size;
        return m_file.Seek(0) && m_file.Write(&header, sizeof(header));
    }

private:
    std::optional<QrbFileGroup> WriteFileGroup(const QrbGroupSource& group) {
        QrbFileGroup entry{.guid = group.record.guid};
        if (group.fileNames.empty()) return entry;
        const uint32_t start = m_size;

        // Every page of a presentation names the same file; their records share one copy of it.
        std::map<std::wstring, QrbFileRecord> stored;
        std::string table;
        for (std::wstring name : group.fileNames) {
            const auto path = name.size() < kQrbMaxNameLength ? group.record.PathOf(name) : std::nullopt;
            if (!path) name.clear();  // A name that the reader refuses would cost every later group.
            const auto [place, isNew] = stored.try_emplace(ToLower(name));
            QrbFileRecord& record = place->second;
            if (isNew && path) {
                switch (EmbedFile(*path, record)) {
                case Embedded::Whole: break;
                // The group is stored without files, which a reader skips, and the save goes on.
                case Embedded::Cut: return CutBackTo(start) ? std::optional(entry) : std::nullopt;
                case Embedded::Failed: return std::nullopt;
                }
            }

            record.nameLength = static_cast<uint16_t>(name.size() + 1);
            table.append(reinterpret_cast<const char*>(&record), sizeof(record));
            table.append(reinterpret_cast<const char*>(name.c_str()), record.nameLength * sizeof(wchar_t));
        }

        entry.fileCount = static_cast<uint32_t>(group.fileNames.size());
        entry.tableOffset = m_size;
        if (!Append(table.data(), table.size())) return std::nullopt;
        entry.tableLength = m_size - entry.tableOffset;
        return entry;
    }

    // Cut when the file could not be read whole: another may hold a part of it locked, or shorten it.
    enum class Embedded { Whole, Cut, Failed };

    Embedded EmbedFile(const std::wstring& path, QrbFileRecord& record) {
        CFile source = CFile::OpenForReading(path);
        if (!source) return Embedded::Whole;
        const auto size = source.GetLength();
        record.dataOffset = m_size;
        if (!size) return Embedded::Cut;
        if (!Grow(*size)) return Embedded::Failed;
        record.dataSize = static_cast<uint32_t>(*size);
        switch (CopyQrbData(source, m_file, record.dataSize)) {
        case QrbCopy::Whole: return Embedded::Whole;
        case QrbCopy::ShortRead: return Embedded::Cut;
        case QrbCopy::ShortWrite: return Embedded::Failed;
        }
        return Embedded::Failed;
    }

    // Drops what was written from there on, so that the file holds no bytes that no record describes and
    // its size is the one the header gives.
    bool CutBackTo(uint32_t offset) {
        m_size = offset;
        return m_file.Seek(offset) && m_file.EndHere();
    }

    bool Append(const void* data, size_t size) { return Grow(size) && m_file.Write(data, size); }

    // False when the offsets would no longer fit.
    bool Grow(uint64_t size) {
        if (size > UINT32_MAX - m_size) return false;
        m_size += static_cast<uint32_t>(size);
        return true;
    }

    CFile m_file;
    uint32_t m_size = 0;
};

}  // namespace

bool WriteQrbFile(const std::wstring& path, std::string_view xml, const std::vector<QrbGroupSource>& groups) {
    return QrbWriter(path).Write(xml, groups);
}
