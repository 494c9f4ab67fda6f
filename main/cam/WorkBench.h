#pragma once
// The 3-axis (2.5D) milling bench: its items in cutting order, the path
// parameters, the command-enable flags and the state of the cut simulation.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class CBenchItem;

class CWorkBench {
public:
    CWorkBench() = default;
    ~CWorkBench();
    CWorkBench(const CWorkBench&) = delete;
    CWorkBench& operator=(const CWorkBench&) = delete;

    // Deletes every item; the overlay's pointer to one goes first.
    void Clear();
    // The cutting order: from (0, 0, 0) always on to the nearest remaining item
    // (the first of equal ones).
    void SortByNearest();
    // Drops the items whose object the database no longer holds (a renamed
    // object too) and places the others again; no item current or profiled.
    void RemoveMissingObjects();

    // Recomputed every frame; read by the ribbon's enable handlers.
    bool m_bAllowInside = false;
    bool m_bAllowOutside = false;
    bool m_bAllowEngrave = false;
    bool m_bAllowPocket = false;
    bool m_bAllowAutoCut = false;
    bool m_bAllowCenterline = false;

    CArray<CBenchItem*> m_Items;    // owned; the cutting and posting order
    CArray<CBenchItem*> m_Scratch;  // not owned, while re-ordering
    CArray<GLPoint> m_Trail;

    double m_Depth = 0.0;
    double m_FinalPass = 0.0;
    double m_SafeZ = 0.0;
    double m_TabWidth = 0.0;
    double m_TabHeight = 0.0;
    int m_Tabs = 0;
    bool m_bClimb = false;
    int m_SimResolution = 1;  // 0 Low, 1 Med, 2 High, 3 Extreme
    bool m_bHidePaths = false;
    bool m_bUndoPending = false;
    int m_UndoIndex = 0;
    GLPoint m_ViewMin{10000, 10000, 10000, 0};
    GLPoint m_ViewMax{-10000, -10000, -10000, 0};
    int m_ZoomMode = 0;  // 0 all objects, 1 work envelope, 2 selection
    UINT m_GridList = 0;
    bool m_bGridRebuild = false;
    int m_CurrentItem = -1;
    bool m_bCanUndo = false;
    bool m_bCanRedo = false;
    int m_SelectedCount = 0;
    GLPoint m_OriginOffset;
    GLPoint m_BenchCorner;

    bool m_bSimReverse = false;
    bool m_bSimPaused = false;
    bool m_bSimRunning = false;
    double m_SimSpeed = 10.0;
    double m_SimProgress = 0.0;  // percent of the simulated job done
    GLPoint m_ToolPosition;      // the simulated tool tip
    int m_SimToolIndex = -1;
    int m_SimPointIndex = 0;
};
