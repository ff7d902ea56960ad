#ifndef PADS_COMMON_H
#define PADS_COMMON_H

#include <cstdint>
#include <string>

#include <wx/string.h>

class QOID;

enum class PADS_FILE_FORMAT
{
    UNKNOWN = 0,
    BOARD = 1,
    SCHEMATIC = 2
};

/// The board and schematic files of one PADS project; empty when not found.
struct PADS_FILE_PAIR
{
    wxString boardFile;
    wxString schematicFile;
};

/// Most bytes of a first line that detection looks at.
constexpr size_t PADS_MAX_HEADER_BYTES = 4096;

/// The format named by the header at the start of a file's first line; UNKNOWN for anything
/// else and for files that cannot be read.
PADS_FILE_FORMAT PadsDetectFileType( const wxString& aPath );

/// The chosen file and its counterpart of the other kind in the same folder ("asc" or "txt" in
/// any case), preferring one with the chosen file's base name.
PADS_FILE_PAIR PadsFindProjectFiles( const wxString& aPath );

/// A version 4 identifier made from two hashes of aIdentifier; the same in every run.
QOID PadsMakeDeterministicId( const std::string& aIdentifier );

/// The leading integer of aText, else aDefault (traced under "PADS" when aContext is given).
int ParseInt( const std::string& aText, int aDefault, const std::string& aContext );

/// The leading number of aText, else aDefault (traced under "PADS" when aContext is given).
double ParseDouble( const std::string& aText, double aDefault, const std::string& aContext );

/// A name that begins with "/" becomes "~{rest}"; others are only decoded.
wxString PadsNameToText( const std::string& aName );

int PadsMapSignedCode( int8_t aCode );

#endif
