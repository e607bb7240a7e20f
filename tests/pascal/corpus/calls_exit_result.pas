program CallsExitResult;
{ A function's result through its name or Result, exit and exit(value),
  exit from inside loops, and halt inside a procedure. }
var
  a: array[1..8] of integer;
  i: integer;

function Find(x: integer): integer;
var
  k: integer;
begin
  for k := 1 to 8 do
    if a[k] = x then
      exit(k);
  Find := -1;
end;

function Sign(x: integer): integer;
begin
  Result := 0;
  if x > 0 then
    exit(1);
  if x < 0 then
  begin
    Result := -1;
    exit;
  end;
  Result := Result + 100; { only for zero }
end;

function Triangle(n: integer): integer;
begin
  Triangle := 0;
  while n > 0 do
  begin
    Triangle := Triangle + n;
    n := n - 1;
  end;
end;

function Twice: integer;
begin
  Twice := 21;
  Twice := Twice * 2;
end;

procedure Stop(code: integer);
begin
  writeln('stopping with ', code);
  if code > 0 then
    halt;
  writeln('not stopped');
end;

begin
  for i := 1 to 8 do
    a[i] := i * i mod 11;
  writeln(Find(3), ' ', Find(9), ' ', Find(7));
  writeln(Sign(5), ' ', Sign(-5), ' ', Sign(0));
  writeln(Triangle(10), ' ', Twice);
  Stop(0);
  Stop(1);
  writeln('never');
end.
