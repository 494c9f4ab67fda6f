#pragma once
// The stock's top surface during the 3-axis cut simulation: a 32 x 32 grid of height-field
// blocks over the stock rectangle, cut down wherever the simulated tool has been. The heights
// come from an off-screen depth image the tool body is drawn into; the grid is built in
// slices of about 100 ms so the program keeps answering, and drawn as a closed solid.
#include <functional>
#include <memory>
#include <vector>

#include "main/cam/DepthRenderer.h"
#include "main/cam/SimBlock.h"
#include "main/cam/Tool.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Array.h"

class CCutSimMap {
public:
    static constexpr int kGrid = 32;
    static constexpr int kBlocks = kGrid * kGrid;

    CCutSimMap();
    ~CCutSimMap();
    CCutSimMap(const CCutSimMap&) = delete;
    CCutSimMap& operator=(const CCutSimMap&) = delete;

    // Sets the stock up between the two corners, opens the renderer over it and starts
    // building the grid. A stock without width or height, or a renderer that does not
    // open, leaves the map idle (IsReady false).
    void Init(GLPoint minCorner, GLPoint maxCorner);
    // Builds blocks until about 100 ms have passed; restart begins again at row 0.
    void PrepareGrid(bool restart);
    // Makes a tool-table entry the simulated tool, in the program's unit.
    void SetTool(int index);
    // Cuts the tool into the stock at every position and empties the list; while the
    // grid is being built it only goes on building. Like Init it leaves no GL context
    // current: the view makes its own current again before it draws.
    void CutAt(CArray<GLPoint>& positions);
    bool IsReady() const { return m_pMapper != nullptr; }
    // Back to idle: no renderer, no blocks.
    void Reset();

    // The cut stock in the current (the view's) context; blocks cut since the last
    // draw are compiled again.
    void Draw();
    void BuildBlockList(CSimBlock& block);
    // The block's closed solid as triangles, three points each: top, the walls along the
    // grid's border and the bottom at floor height zf.
    static void BlockTriangles(const CSimBlock& block, double zf, CArray<GLPoint>& out);
    static void BuildBlockMesh(CSimBlock& block, int resolutionType, double blockWidth,
                               double blockHeight);
    static int SamplesPerEdge(int resolutionType);
    // Re-samples the blocks under the tool at p.
    void UpdateBlocksAround(const GLPoint& p);

    // Fraction of the 1024 blocks built (0 to 1).
    double Progress() const { return m_Progress; }
    bool IsPreparing() const { return m_bPreparing; }
    int BlockCount() const { return static_cast<int>(m_Blocks.size()); }
    CSimBlock* Block(int index) { return m_Blocks[static_cast<size_t>(index)].get(); }

    // Set by the workbench before each start.
    int m_ResolutionType = 1;
    int m_Resolution = 1024;
    // The floor of the drawn solid; 0 is taken as -1.
    double m_FloorDepth = 0.0;
    // The workbench's simulation-on flag; without it the simulation counts as on.
    std::function<bool()> m_SimulationOn;
    // Milliseconds of a steady clock; tests drive their own.
    std::function<unsigned long()> m_Clock;

    CTool m_Tool;
    int m_ToolIndex = -1;
    C3DObject m_ToolBody;
    C3DObject m_Stock;
    GLPoint m_Min;
    GLPoint m_Max;
    double m_Width = 0.0;
    double m_Height = 0.0;

private:
    void DeleteBlocks();
    void DeleteStaleLists();
    bool SimulationOn() const { return !m_SimulationOn || m_SimulationOn(); }

    std::unique_ptr<tessarin::DepthRenderer> m_pMapper;
    std::vector<std::unique_ptr<CSimBlock>> m_Blocks;
    // Display lists of dropped blocks: they belong to the view's context, which is not
    // current when blocks go, so the next draw deletes them.
    std::vector<UINT> m_StaleLists;
    bool m_bPreparing = false;
    double m_Progress = 0.0;
    int m_PrepRow = 0;
    int m_PrepColumn = 0;
};
