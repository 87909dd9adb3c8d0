// Reads a board file, which may come from anyone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/document/qrb_format.h"

class QrbReader {
public:
    // What becomes of a file that is in the folder already, with another size.
    enum class Existing { Replace, Keep };

    // False when the file cannot be read or its header does not fit it.
    [[nodiscard]] bool Open(const std::wstring& path);
    std::optional<std::string> ReadXml();
    // Empty when the table cannot be read in full. An absurdly long one is cut, as the trace says.
    std::vector<QrbFileGroup> ReadFileGroups();
    // Whether the board uses the file of that place and name in its group.
    using Wanted = std::function<bool(size_t index, const std::wstring& name)>;

    struct EmbeddedFile {
        QrbFileRecord record;
        std::wstring name;  // Empty without data.
    };
    using FileTable = std::vector<EmbeddedFile>;

    // Nothing for a broken group.
    std::optional<FileTable> ReadFileTable(const QrbFileGroup& group);

    // The names in record order, with an empty one for a record without data. Only the files wanted are
    // written, and the folder is made for the first of them. A broken group gives nothing, and takes back
    // the files and the folder that it made.
    std::optional<std::vector<std::wstring>> Extract(const FileTable& files, const std::wstring& folder,
                                                     Existing existing, const Wanted& wanted);

private:
    std::optional<EmbeddedFile> ReadFileRecord();
    bool ExtractFile(const QrbFileRecord& record, const std::wstring& path);
    bool Holds(uint64_t offset, uint64_t size) const { return offset + size <= m_header.fileSize; }
    bool Spend(uint64_t size);

    CFile m_file;
    QrbHeader m_header;
    // Tables and data may overlap, so a small file could otherwise stand for any amount of work.
    uint64_t m_budget = 0;
};
