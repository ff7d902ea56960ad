#ifndef TRACKED_ITEMS_H
#define TRACKED_ITEMS_H

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <base_screen.h>
#include <commit.h>
#include <eda_item.h>

/// Every tracked item made and freed, by address, copies included.
struct ITEM_LEDGER
{
    std::vector<const void*> made;
    std::vector<const void*> freed;

    bool IsFreed( const void* aItem ) const { return std::count( freed.begin(), freed.end(), aItem ) > 0; }

    /// Each item made was freed exactly once.
    void ExpectEachFreedOnce() const
    {
        std::map<const void*, int> frees;

        for( const void* item : freed )
            ++frees[item];

        for( const void* item : made )
            EXPECT_EQ( frees[item], 1 ) << "item " << item;

        EXPECT_EQ( freed.size(), made.size() );
    }
};


/// A design item that notes in its ledger when it is made and freed. Copies keep the identifier.
class TRACKED_ITEM : public EDA_ITEM
{
public:
    explicit TRACKED_ITEM( ITEM_LEDGER& aLedger, bool aClonable = true ) :
            EDA_ITEM( nullptr, SCH_TEXT_T ),
            m_ledger( aLedger ),
            m_clonable( aClonable )
    {
        m_ledger.made.push_back( this );
    }

    TRACKED_ITEM( const TRACKED_ITEM& aOther ) :
            EDA_ITEM( aOther ),
            m_ledger( aOther.m_ledger ),
            m_clonable( aOther.m_clonable ),
            m_value( aOther.m_value )
    {
        m_ledger.made.push_back( this );
    }

    ~TRACKED_ITEM() override { m_ledger.freed.push_back( this ); }

    EDA_ITEM* Clone() const override { return m_clonable ? new TRACKED_ITEM( *this ) : nullptr; }
    wxString  GetClassName() const override { return wxS( "TRACKED_ITEM" ); }

    ITEM_LEDGER& m_ledger;
    bool         m_clonable;
    int          m_value = 0;
};


/// An editor's commit whose editor frees the additions handed to it.
class EDITOR_COMMIT : public COMMIT
{
public:
    ~EDITOR_COMMIT() override
    {
        for( const CHANGE& change : m_changes )
        {
            if( change.type == CHANGE_TYPE::CHT_ADD )
                delete change.item;
        }
    }
};

#endif
