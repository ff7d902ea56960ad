#ifndef ORVIL_PROJECT_TEMPLATE_H
#define ORVIL_PROJECT_TEMPLATE_H

#include <unordered_map>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/string.h>

class wxBitmap;

/// Collects the entries of a template folder that belong in a copy of it.
class FILE_TRAVERSER : public wxDirTraverser
{
public:
    /// aFiles receives files as plain and folders as directory-form names; aExcludePath is the
    /// template's meta folder (no trailing separator), which is never listed.
    FILE_TRAVERSER( std::vector<wxFileName>* aFiles, const wxString& aExcludePath );

    wxDirTraverseResult OnFile( const wxString& aFilePath ) override;
    wxDirTraverseResult OnDir( const wxString& aDirPath ) override;

private:
    /// Reads aDir's ".gitignore" patterns once and lists its ".gitignore" and ".gitattributes".
    void loadIgnoreRules( const wxString& aDir );

    /// Whether one of aDir's own patterns matches the entry aName.
    bool isIgnored( const wxString& aDir, const wxString& aName, bool aIsDir ) const;

    std::vector<wxFileName>*                             m_files;
    wxString                                             m_exclude;
    std::unordered_map<wxString, std::vector<wxString>> m_ignoreRules;
};


/// A project template folder: its info page, icon and title, and its copy into a new project.
class PROJECT_TEMPLATE
{
public:
    explicit PROJECT_TEMPLATE( const wxString& aPath );
    ~PROJECT_TEMPLATE();

    PROJECT_TEMPLATE( const PROJECT_TEMPLATE& ) = delete;
    PROJECT_TEMPLATE& operator=( const PROJECT_TEMPLATE& ) = delete;

    const wxString& GetTitle() const { return m_title; }

    /// The icon, or the toolkit's null bitmap when the template has none; never null.
    wxBitmap* GetIcon() const { return m_metaIcon; }

    wxFileName GetHtmlFile() const { return m_metaHtmlFile; }

    /// The last component of the template folder.
    wxString GetPrjDirName() const;

    /// Empty for a complete template, else the first problem found.
    const wxString& GetErrorMsg() const { return m_errorMsg; }

    /// The files and folders that make up the template, in traversal order.
    std::vector<wxFileName> GetFileList() const;

    /// Appends where every entry would land for aNewProjectPath; the number of entries in aDestFiles.
    size_t GetDestinationFiles( const wxFileName& aNewProjectPath, std::vector<wxFileName>& aDestFiles ) const;

    /// Copies the template into aNewProjectPath's folder, entries named after the template's project
    /// renamed after the new one. Keeps going after a failure; every failure adds a line to aErrorMsg.
    /// @return true when every file was copied and every folder exists.
    bool CreateProject( const wxFileName& aNewProjectPath, wxString* aErrorMsg = nullptr ) const;

private:
    /// Base name of the template's project files; empty when it has none.
    wxString baseName( const std::vector<wxFileName>& aFiles ) const;

    /// The destination folder (with trailing separator) and name of aSource.
    wxString destinationDir( const wxFileName& aSource, const wxFileName& aNewProjectPath,
                             const wxString& aBase ) const;
    wxString destinationName( const wxFileName& aSource, const wxFileName& aNewProjectPath,
                              const wxString& aBase ) const;

    /// Whether the template folder can be listed.
    bool canList() const;

    wxFileName m_basePath;
    wxFileName m_metaPath;
    wxFileName m_metaHtmlFile;
    wxFileName m_metaIconFile;
    wxBitmap*  m_metaIcon;
    wxString   m_title;
    wxString   m_errorMsg;
};

#endif
