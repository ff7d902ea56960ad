#ifndef SHEET_MODEL_FIXTURE_H
#define SHEET_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include <drawing_sheet/ds_data_model.h>
#include <page_info.h>

/// A model of the test's own, installed while the test runs, set up for a 297 x 210 mm page
/// with 10 mm margins at 1000 internal units per millimetre.
class SHEET_MODEL_FIXTURE : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DS_DATA_MODEL::SetAlternateInstance( &m_model );
        m_model.SetupPageArea( m_page, 25.4 );
    }

    void TearDown() override { DS_DATA_MODEL::SetAlternateInstance( nullptr ); }

    const PAGE_INFO m_page{ wxS( "A4" ), 297 / 0.0254, 210 / 0.0254 };
    DS_DATA_MODEL   m_model;
};

#endif
