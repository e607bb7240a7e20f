program CallsNested;
{ Subprograms inside subprograms: they see their outer call's variables
  and parameters, also when the outer one recurses. }
var
  total: integer;

procedure Report(n: integer);
var
  count: integer;

  procedure Take(x: integer);
  begin
    count := count + 1;
    total := total + x * n;
  end;

  procedure TakeAll(k: integer);
  begin
    if k > 0 then
    begin
      Take(k);
      TakeAll(k - 1);
    end;
  end;

begin
  count := 0;
  TakeAll(n);
  writeln('n = ', n, ': ', count, ' taken, total ', total);
  if n > 1 then
    Report(n - 1);
  writeln('back in ', n, ' with count ', count);
end;

function Outer(a: integer): integer;
var
  b: integer;

  function Inner(c: integer): integer;
  begin
    Inner := a * 100 + b * 10 + c;
    Outer := Outer + 1; { the outer function's result }
  end;

begin
  Outer := 0;
  b := 7;
  writeln(Inner(1), ' ', Inner(2));
  Outer := Outer + Inner(3) div 1000;
end;

begin
  total := 0;
  Report(3);
  writeln('total = ', total);
  writeln('outer = ', Outer(5));
end.
