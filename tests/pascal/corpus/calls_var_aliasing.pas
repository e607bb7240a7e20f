program CallsVarAliasing;
{ var parameters standing for cells of an array: swapping, the same cell
  twice, a cell chosen by an index that changes in the call, and var
  parameters passed on. }
var
  a: array[1..6] of integer;
  m: array[1..2, 1..3] of integer;
  i, k: integer;

procedure Swap(var x, y: integer);
var
  t: integer;
begin
  t := x;
  x := y;
  y := t;
end;

procedure AddTwice(var x, y: integer);
begin
  x := x + 1;
  y := y + 1;
end;

procedure Shift(var cell: integer);
begin
  k := k + 1; { the cell was fixed at the call }
  cell := cell * 10;
end;

procedure Order(var p, q: integer);
begin
  if p > q then
    Swap(p, q);
end;

procedure Print;
var
  j: integer;
begin
  for j := 1 to 6 do
    write(a[j]:4);
  writeln;
end;

begin
  for i := 1 to 6 do
    a[i] := 7 - i;
  Print;
  Swap(a[1], a[6]);
  Print;
  AddTwice(a[2], a[2]);
  Print;
  k := 3;
  Shift(a[k]);
  writeln('k = ', k);
  Print;
  for i := 1 to 5 do
    Order(a[i], a[i + 1]);
  Print;
  m[1, 2] := 5;
  m[2, 3] := 9;
  Swap(m[1, 2], m[2, 3]);
  writeln(m[1, 2], ' ', m[2, 3]);
  i := 4;
  Swap(i, a[i]);
  writeln(i, ' ', a[4]);
end.
