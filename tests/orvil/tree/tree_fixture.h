#ifndef TEST_TREE_FIXTURE_H
#define TEST_TREE_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include <launch_external.h>

#include <tree/project_tree.h>
#include <tree/project_tree_item.h>
#include <tree/project_tree_pane.h>

#include "../control/control_fixture.h"

class COMMON_SETTINGS;
class TOOL_MANAGER;

/// A manager frame on the recording switchboard whose tool manager is a stand-in that records
/// every manager action it is asked to run; launches of desktop programs are recorded too. Every
/// record is one line of m_journal.
class GuiTreeFixture : public GuiControlFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    PROJECT_TREE_PANE* pane() const { return m_frame->GetProjectTreePane(); }
    PROJECT_TREE*      tree() const { return pane()->GetProjectTree(); }

    wxString file( const wxString& aRelative ) const { return m_dir.File( aRelative ); }

    /// Writes aText to the file aRelative below the test folder, making its folders.
    void write( const wxString& aRelative, const std::string& aText = "x" );

    /// Appends an item of aType for aPath below the tree's root (a root is made when missing).
    PROJECT_TREE_ITEM* addItem( int aType, const wxString& aPath );

    /// The lines recorded since the last call, switchboard mails included; paths are given
    /// relative to the test folder.
    std::vector<std::string> takeJournal();

    std::vector<std::string> m_journal;

private:
    std::string relative( const wxString& aPath ) const;

    TOOL_MANAGER*     m_recording = nullptr;
    TOOL_MANAGER*     m_frameTools = nullptr;
    EXTERNAL_LAUNCHER m_oldLauncher;
    BROWSER_LAUNCHER  m_oldBrowser;
    size_t            m_mailsSeen = 0;
};

/// The same with git tracking on (and the git library started) for the test's length.
class GuiGitTreeFixture : public GuiTreeFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    COMMON_SETTINGS* m_common = nullptr;

private:
    bool m_oldGit = true;
};

#endif
