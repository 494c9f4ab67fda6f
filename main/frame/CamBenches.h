#pragma once
// The CAM side of the frame's bench commands: the posting dialogs on the
// view's benches and post processor, and the bench's answer when objects go.
#include "main/frame/BenchCommands.h"

class CCamBenches : public tessarin::WorkbenchCommands {
public:
    // The rotary bench's own record once the view exists.
    tessarin::Bench4Fields& Bench4() override;
    tessarin::Bench3Fields& Bench3() override;
    void Run(tessarin::BenchOp op) override;
    void Stop3AxisSimulation() override;
    void ShowBench() override;
    void SendToBench(const std::vector<C3DObject*>& objects) override;
    INT_PTR RunToolCrib() override;
    void RunPost(bool fourth) override;
    void RemoveMissingObjects() override;

private:
    // The 3-axis bench's operations; false for the rotary bench's.
    bool Run3(tessarin::BenchOp op);
};

namespace tessarin {
// Installs the benches once, with what the CAM code reads of the frame: the
// prolog and epilog texts, "Home4th", the project folder and the path colours.
void InstallCamBenches();
void RemoveCamBenches();
}  // namespace tessarin
