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

TMainFormAppBarDock::TMainFormAppBarDock(QWidget* widget) : widget_(widget)
{
    if (ZtX11Available()) {
        form_ = std::make_unique<AppBarX11Form>(widget);
        shell_ = std::make_unique<AppBarX11Shell>(*form_);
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
}

void TMainFormAppBarDock::FormIsReadyAndInitialized(const QRect&)
{
    // The bar reads the form's frame itself. What it posts to settle the window is taken
    // now, before the settings are applied: handled later, it would move a window placed
    // from the settings file by a frame the window manager had not reported yet.
    bar_->FormIsReadyAndInitialized();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

QMargins TMainFormAppBarDock::FloatingFrame() const
{
    if (widget_ && widget_->isVisible() && bar_->GetPlacement() == bpFloat) {
        const QRect outer = form_->OuterRect().ToQRect();
        const QRect client = widget_->geometry();
        const QMargins m(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                         outer.bottom() - client.bottom());
        if (!m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0)
            frame_ = m;
    }
    // Never seen floating (started docked, or not shown yet): the frame the form knows ahead.
    if (frame_.isNull()) {
        const AbFrame f = form_->FloatingFrame();
        if (f.left >= 0 && f.top >= 0 && f.right >= 0 && f.bottom >= 0)
            frame_ = QMargins(f.left, f.top, f.right, f.bottom);
    }
    return frame_;
}

QRect TMainFormAppBarDock::GetFloatRect() const
{
    const QRect outer = bar_->GetFloatRect().ToQRect();
    const QRect client = outer.marginsRemoved(FloatingFrame());
    return client.isValid() ? client : outer;
}

void TMainFormAppBarDock::SetFloatRect(const QRect& rect)
{
    bar_->SetFloatRect(AbRect::FromQRect(rect.isValid() ? rect.marginsAdded(FloatingFrame()) : rect));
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
