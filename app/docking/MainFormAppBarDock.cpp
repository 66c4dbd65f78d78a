#include "MainFormAppBarDock.h"

#include "AppBarSim.h"
#include "AppBarWidgetForm.h"
#include "AppBarX11.h"
#include "MainFormUnit.h"
#include "Ztutils_win_x11.h"
#include "acAppHookQt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TMainFormAppBarDock::TMainFormAppBarDock(QWidget* widget)
{
    if (ZtX11Available()) {
        auto form = std::make_unique<AppBarX11Form>(widget);
        shell_ = std::make_unique<AppBarX11Shell>(*form);
        form_ = std::move(form);
    } else {
        form_ = std::make_unique<AppBarWidgetForm>(widget);
        shell_ = std::make_unique<AppBarNullShell>();
    }
    bar_ = std::make_unique<TacAppBar>(*form_, *shell_);
    hook_ = std::make_unique<TacAppHookQt>(widget, *bar_);
    ApplyProgramValues(*bar_);
}

TMainFormAppBarDock::TMainFormAppBarDock(std::unique_ptr<AppBarForm> form, std::unique_ptr<AppBarShell> shell)
    : form_(std::move(form)), shell_(std::move(shell))
{
    bar_ = std::make_unique<TacAppBar>(*form_, *shell_);
    ApplyProgramValues(*bar_);
}

TMainFormAppBarDock::~TMainFormAppBarDock()
{
    hook_.reset();
    bar_.reset();
    shell_.reset();
    form_.reset();
}

void TMainFormAppBarDock::ApplyProgramValues(TacAppBar& bar)
{
    bar.Docking.MaxHeight = 9999;
    bar.Docking.MaxWidth = 9999;
    bar.FloatRestrictions.MaxWidth = 9999;
    bar.FloatRestrictions.MaxHeight = 9999;
    bar.Sliding.SlideTime = 100;
    bar.AppearDelay = 100;
    bar.HideDelay = 400;
    bar.Transparency_Visible = 254;
    bar.Transparency_Hidden = 64;
    bar.TransparencyManage = true;
    bar.DontTouchTaskIcon = true;
}

void TMainFormAppBarDock::Connect(TMainForm& mainForm)
{
    TMainForm* form = &mainForm;
    bar_->SetFormProc([form](TacMessage& m) {
        m.Result = form->HandleMessage(std::uint32_t(m.Msg), std::uintptr_t(m.WParam), m.LParam);
    });
    bar_->OnDocked = [form](TacAppBar*, TacAppBarPlacement placement) { form->DockedEvent(int(placement)); };
    bar_->OnDeactivate = [form](TacAppBar*) { form->UpdateKeepOnTop(false); };
    // Fitted before it is shown docked, the window never shows a thickness it gives up again.
    bar_->OnFitDocked = [form](TacAppBar*) { form->AutofitToBars(false); };
}

void TMainFormAppBarDock::FormIsReadyAndInitialized(const QRect&)
{
    // The bar reads the form's frame itself. What it posts to settle the window is taken
    // now, before the settings are applied: handled later, it would move a window placed
    // from the settings file by a frame the window manager had not reported yet.
    bar_->FormIsReadyAndInitialized();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

QRect TMainFormAppBarDock::GetFloatRect() const
{
    const AbRect outer = bar_->GetFloatRect();
    const QRect client = form_->FloatingClient(outer).ToQRect();
    return client.isValid() ? client : outer.ToQRect();
}

void TMainFormAppBarDock::SetFloatRect(const QRect& rect)
{
    const AbRect r = AbRect::FromQRect(rect);
    bar_->SetFloatRect(rect.isValid() ? form_->FloatingOuter(r) : r);
}

bool TMainFormAppBarDock::BeginMove(QPoint global)
{
    if (!hook_)
        return false;
    hook_->BeginMove(global);
    return true;
}

bool TMainFormAppBarDock::Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result)
{
    result = bar_->Perform(msg, std::intptr_t(wParam), lParam);
    return true;
}
