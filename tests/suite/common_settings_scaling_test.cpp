/*
 * Exercises settings shared by the whole program: the canvas scale behind DPI_SCALING_COMMON, a
 * save and load of COMMON_SETTINGS through a folder, and the PDF viewer and text editor known to
 * Pgm(). The first two tests work on settings objects of their own. The last one changes the
 * program's object, so it saves the fields beforehand and puts them back at the end.
 */
#include <tuple>

#include <gtest/gtest.h>

#include <common_settings.h>
#include <dpi_scaling.h>
#include <pgm_base.h>

#include "test_env.h"

TEST( CommonSettingsScaling, StoredCanvasScaleAndAutomaticScaling )
{
    COMMON_SETTINGS settings;

    struct CASE
    {
        bool   withSettings;
        double stored;
        bool   automatic;
        double factor; ///< without a window the automatic factor is the default one
    };

    // A stored scale of zero or below means automatic. In the first row 2.0 is stored, but the
    // scaling gets no settings pointer and so cannot see it.
    const CASE cases[] = {
        { false, 2.0, true, DPI_SCALING::GetDefaultScaleFactor() },
        { true, 0.0, true, DPI_SCALING::GetDefaultScaleFactor() },
        { true, -1.0, true, DPI_SCALING::GetDefaultScaleFactor() },
        { true, 1.5, false, 1.5 },
    };

    for( const CASE& c : cases )
    {
        settings.m_Appearance.canvas_scale = c.stored;
        DPI_SCALING_COMMON dpi( c.withSettings ? &settings : nullptr, nullptr );
        EXPECT_EQ( dpi.GetCanvasIsAutoScaled(), c.automatic ) << c.stored;
        EXPECT_DOUBLE_EQ( dpi.GetScaleFactor(), c.factor ) << c.stored;
    }

    DPI_SCALING_COMMON dpi( &settings, nullptr );
    dpi.SetDpiConfig( false, 2.5 );
    EXPECT_DOUBLE_EQ( settings.m_Appearance.canvas_scale, 2.5 );
    // The automatic flag wins over the 2.5 passed with it, and it also undoes the manual factor
    // set just before.
    dpi.SetDpiConfig( true, 2.5 );
    EXPECT_TRUE( dpi.GetCanvasIsAutoScaled() );

    // Without settings nothing is stored anywhere.
    DPI_SCALING_COMMON detached( nullptr, nullptr );
    detached.SetDpiConfig( false, 3.0 );
    EXPECT_TRUE( detached.GetCanvasIsAutoScaled() );
}


TEST( CommonSettingsScaling, PageFieldsSurviveTheFile )
{
    TEMP_DIR        folder;
    COMMON_SETTINGS written;
    // 5 GiB is 5368709120, more than 32 bits hold, so a size cut to an int on its way through the
    // file would show up here.
    written.m_BackupSizeLimit = 5LL * 1024 * 1024 * 1024;
    written.m_BackupLocation = 1;
    written.m_HighContrastDimming = 0.65;
    written.m_ZoomCorrection = 1.25;
    written.m_PdfViewerPath = wxS( "/usr/bin/view-pdf" );
    written.m_UseSystemPdfViewer = false;
    written.m_AppTheme = 1;
    written.m_RaiseEditorUnderMouse = true;
    ASSERT_TRUE( written.SaveToFile( folder.Path(), true ) );

    COMMON_SETTINGS read;
    ASSERT_TRUE( read.LoadFromFile( folder.Path() ) );
    EXPECT_EQ( read.m_BackupSizeLimit, 5LL * 1024 * 1024 * 1024 );
    EXPECT_EQ( read.m_BackupLocation, 1 );
    EXPECT_DOUBLE_EQ( read.m_HighContrastDimming, 0.65 );
    EXPECT_DOUBLE_EQ( read.m_ZoomCorrection, 1.25 );
    EXPECT_EQ( read.m_PdfViewerPath, wxS( "/usr/bin/view-pdf" ) );
    EXPECT_FALSE( read.m_UseSystemPdfViewer );
    EXPECT_EQ( read.m_AppTheme, 1 );
    EXPECT_TRUE( read.m_RaiseEditorUnderMouse );
}


TEST( CommonSettingsScaling, TheProgramsPdfViewerAndEditorGoThroughTheCommonSettings )
{
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    ASSERT_TRUE( common );
    const wxString savedEditor = common->m_TextEditorPath;
    const wxString savedPath = common->m_PdfViewerPath;
    const bool     savedSystem = common->m_UseSystemPdfViewer;

    // An empty path means the system viewer whatever the flag.
    for( auto [path, flag, usesSystem] : { std::tuple{ wxString(), false, true },
                                           std::tuple{ wxString( wxS( "/bin/v" ) ), false, false },
                                           std::tuple{ wxString( wxS( "/bin/v" ) ), true, true } } )
    {
        common->m_PdfViewerPath = path;
        common->m_UseSystemPdfViewer = flag;
        // Copies both fields into Pgm(), so they have to be set before this call.
        Pgm().ReadPdfBrowserInfos();
        EXPECT_EQ( Pgm().UsesSystemPdfViewer(), usesSystem ) << path << flag;
    }

    // The setters change only the copy held by Pgm(). The settings keep /bin/v from the last loop
    // row until WritePdfBrowserInfos carries both values over.
    Pgm().SetPdfViewerPath( wxS( "/bin/w" ) );
    Pgm().SetUseSystemPdfViewer( false );
    EXPECT_EQ( common->m_PdfViewerPath, wxS( "/bin/v" ) ) << "only written back on request";
    Pgm().WritePdfBrowserInfos();
    EXPECT_EQ( common->m_PdfViewerPath, wxS( "/bin/w" ) );
    EXPECT_FALSE( common->m_UseSystemPdfViewer );

    // Unlike the viewer, the editor reaches the common settings at once, without a separate write.
    Pgm().SetTextEditor( wxS( "/bin/ed" ) );
    EXPECT_EQ( common->m_TextEditorPath, wxS( "/bin/ed" ) );

    Pgm().SetTextEditor( savedEditor );
    common->m_PdfViewerPath = savedPath;
    common->m_UseSystemPdfViewer = savedSystem;
    // Brings the copy in Pgm() back in step with the restored settings; without this it would
    // still hold /bin/w for whatever runs next.
    Pgm().ReadPdfBrowserInfos();
}
