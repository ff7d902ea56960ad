#ifndef QOPLATFORM_IO_H
#define QOPLATFORM_IO_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include <wx/string.h>

namespace QOPLATFORM
{
namespace IO
{
/// True when the file name of aPath (after the last separator) starts with ".".
bool IsDotFile( const wxString& aPath );

/// fopen that tells the kernel the whole file will be read in order. Null when the file
/// cannot be opened or does not take the advice (a pipe, for one). The caller closes it.
FILE* OpenSequential( const wxString& aPath, const wxString& aMode );

/// Gives aTarget the permission bits (0777) of aSource.
bool CopyFileMode( const wxString& aSource, const wxString& aTarget );

/// Adds the owner-write bit to aPath's mode.
bool AddOwnerWrite( const wxString& aPath );

/// A number that changes when a file of aFolder matching aWildcard (case ignored, a leading
/// "." only matched by a literal one) is added, removed, resized or touched. Only equality of
/// two stamps means anything. 0 for a folder that cannot be opened.
int64_t DirectoryChangeStamp( const wxString& aFolder, const wxString& aWildcard );

/// The whole content of a file, read once. The view keeps its own copy, so it stays valid and
/// unchanged whatever later happens to the file (a mapping would fault once the file shrinks).
/// Throws std::runtime_error when the file cannot be read.
class FILE_CONTENT_VIEW
{
public:
    explicit FILE_CONTENT_VIEW( const wxString& aPath );

    FILE_CONTENT_VIEW( const FILE_CONTENT_VIEW& ) = delete;
    FILE_CONTENT_VIEW& operator=( const FILE_CONTENT_VIEW& ) = delete;

    /// Null when the file is empty.
    const uint8_t* Data() const { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    uint64_t       Size() const { return m_buffer.size(); }

private:
    std::vector<uint8_t> m_buffer;
};
} // namespace IO
} // namespace QOPLATFORM

#endif
